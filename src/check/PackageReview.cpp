/*
 * Checks one written package against the given bases, returning its findings or, when the check
 * throws, why it could not.
 */
#include "check/PackageReview.h"

#include <exception>

#include "check/PackageCheck.h"

PackageReview reviewWrittenPackage(const std::string& package, const std::vector<std::string>& bases) {
  PackageReview review;
  try {
    review.findings = checkPackages({{package}, bases, false}).findings;
  } catch (const std::exception& failure) {
    review.failure = std::string("Could not check the package: ") + failure.what();
  }
  return review;
}

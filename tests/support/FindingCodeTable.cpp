// The check's codes with their severities, one "code | severity" line each
// in the words the documentation's table uses, for tst_readme.sh.
#include <iostream>

#include "check/FindingCodes.h"

int main() {
  for (const FindingCode& code : kFindingCodes) {
    std::cout << code.name << " | " << (code.severity == Severity::Error ? "error" : "warning");
    if (!code.milderWhen.empty()) std::cout << ", or warning " << code.milderWhen;
    std::cout << '\n';
  }
}

/*
 * Collects findings in the order they are added. add copies a code's severity and name into each
 * finding; addMilder lowers it to a warning for codes that have a milderWhen note; append moves
 * another collection onto the end.
 */
#include "check/Finding.h"

#include <iterator>

void Findings::add(const FindingCode& code, std::string package, std::string entry, std::string message) {
  all_.push_back({code.severity, std::string(code.name), std::move(package), std::move(entry), std::move(message)});
}

void Findings::addMilder(const FindingCode& code, std::string package, std::string entry, std::string message) {
  add(code, std::move(package), std::move(entry), std::move(message));
  if (!code.milderWhen.empty()) all_.back().severity = Severity::Warning;
}

void Findings::append(Findings other) {
  all_.insert(all_.end(), std::make_move_iterator(other.all_.begin()), std::make_move_iterator(other.all_.end()));
}

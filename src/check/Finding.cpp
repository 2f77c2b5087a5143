#include "check/Finding.h"

#include <iterator>

void Findings::error(std::string code, std::string package, std::string entry, std::string message) {
  add(Severity::Error, std::move(code), std::move(package), std::move(entry), std::move(message));
}

void Findings::warning(std::string code, std::string package, std::string entry, std::string message) {
  add(Severity::Warning, std::move(code), std::move(package), std::move(entry), std::move(message));
}

void Findings::add(Severity severity, std::string code, std::string package, std::string entry, std::string message) {
  all_.push_back({severity, std::move(code), std::move(package), std::move(entry), std::move(message)});
}

void Findings::append(Findings other) {
  all_.insert(all_.end(), std::make_move_iterator(other.all_.begin()), std::make_move_iterator(other.all_.end()));
}

#pragma once

// Symbolic links, which a data folder may hold on either system. Windows lets
// a program make them only with Developer Mode or a privilege, and Wine's call
// makes nothing: there the tests cannot make them.
#include <string>

bool canMakeSymbolicLinks();

// Makes `at` a symbolic link to `target`, an absolute path; throws, naming
// both and the system's reason, when it cannot.
void makeSymbolicLink(const std::string& target, const std::string& at);

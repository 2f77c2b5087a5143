/*
 * Keeps UTF-8 copies of the arguments and a null-ended array of pointers into them, laid out like
 * argv.
 */
#include "SystemArguments.h"
#include "cmdline/Console.h"

ProgramArguments::ProgramArguments(int argc, char* argv[]) : texts_(systemArguments(argc, argv)) {
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

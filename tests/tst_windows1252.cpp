// Arena text as the game reads it: Windows-1252 bytes.
#include <doctest/doctest.h>

#include <string>

#include "support/DoctestCases.h"
#include "text/Windows1252.h"

TEST_CASE("UTF-8 becomes the code page's bytes") {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"ascii and line breaks", "{\r\nmap \"x\"\r\n}", "{\r\nmap \"x\"\r\n}"},
      {"latin-1 range", "\xc3\xa9\xc3\xbf\xc2\xa0", "\xe9\xff\xa0"},
      {"the code page's own row", "\xe2\x82\xac\xe2\x80\x9c\xc5\xb8", "\x80\x93\x9f"},
      {"C1 controls have no glyph", "\xc2\x81", "?"},
      {"outside the code page", "\xe6\xbc\xa2\xf0\x9f\x98\x80", "??"},
      {"malformed bytes",
       "a\xff"
       "b\xe2\x82",
       "a?b??"},
      {"NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  forEachCase(cases, [](const Case& test) { CHECK(toWindows1252(test.utf8) == test.bytes); });
}

#pragma once

// A table of cases, each run in a subcase of its own named by the case.
#include <doctest/doctest.h>

#include <exception>
#include <string>

// A failed REQUIRE or an exception ends its own case only: doctest finds the
// subcases after one as the loop reaches them, so anything that left the loop
// would skip them unseen. The table is built again for each case.
template <class Cases, class Check>
void forEachCase(const Cases& cases, Check check) {
  for (const auto& each : cases) {
    const std::string name(each.name);  // a literal, or a name built for a table made in a loop
    SUBCASE(name.c_str()) {
      try {
        check(each);
      } catch (const doctest::detail::TestFailureException&) {
        // the REQUIRE that threw has reported it
      } catch (const std::exception& error) {
        const std::string message = std::string("threw: ") + error.what();
        FAIL_CHECK(message);
      }
    }
  }
}

// What the test main puts back before each case (test_env.cpp).
#pragma once

namespace hmi::test {

// The test main runs many cases in one process: it records the state the
// process starts its tests with (environment variables, working folder) once
// every start-up hook has run, and puts it back before each case, with an empty
// temporary root holding empty Windows and registry folders, so each case starts
// as a fresh process would.
void RecordStartState();
void RestoreStartState();

}  // namespace hmi::test

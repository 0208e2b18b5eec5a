// A shared library for the LoadLibrary tests.
extern "C" int SysTestAdd(int a, int b) { return a + b; }

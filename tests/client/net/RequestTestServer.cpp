// The client's request tests use the engine tests' loopback HTTP server. Test
// programs are built per folder, so its one source file is compiled here too.
#include "tests/engine/net/TestHttpServer.cpp"

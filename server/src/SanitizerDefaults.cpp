// ThreadSanitizer settings built into the server and its test programs.
//
// Debian's cpp-httplib is a prebuilt library, not compiled with ThreadSanitizer, so the
// sanitizer cannot see the synchronisation inside it and reports races between its worker
// threads on any request with a query string (a plain httplib server with an empty handler
// shows the same). The library's own calls of intercepted functions (memcpy, memcmp and the
// like) are therefore not checked; every access our code makes still is.

extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}

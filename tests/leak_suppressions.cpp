// The leak checker's suppression list, built into every test and fuzz
// program so that it holds however they are started. Each entry names a leak
// inside a library that we cannot mend, and says why no call of ours is
// missing. Everything else that leaks still fails the run.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return
        // zbar, while giving up on QR data that it cannot turn into text (for
        // one, the 8-bit bytes B3 00), loses three 48-byte blocks that
        // zbar_scan_image allocates. platform/camera/qr_code.cpp destroys the
        // image and the scanner it made, and zbar offers no call that frees
        // the blocks. The library is built without frame pointers, so such a
        // stack ends inside it and only the library itself can be named.
        "leak:libzbar.so\n"
        // fontconfig: Pango matches fonts on a worker thread of its own; the
        // patterns fontconfig prepares there are cached for the process's life
        // and linked through offset-encoded pointers the leak checker cannot
        // follow, so, depending on timing, they are reported as lost. The text
        // engine pauses the checker for its own fontconfig calls, but cannot
        // on Pango's thread; the library has no frame pointers either.
        "leak:libfontconfig.so\n";
}

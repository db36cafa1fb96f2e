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
        // fontconfig, when Pango's font map fills its font set on a thread of
        // its own and a short test program ends while that thread still holds
        // the patterns: seen only on a loaded machine, never with the thread
        // done. platform/ui/text_measurer.cpp shuts the font map down and
        // destroys its configuration; the thread's copies are Pango's.
        "leak:libfontconfig.so\n";
}

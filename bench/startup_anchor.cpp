// The start-up bench's anchor: a program linked to the same libraries as
// Vimbo (loaded at start whether used or not) that does nothing, so that the
// bench can set the program's start-up against the cost of loading alone.
int main() { return 0; }

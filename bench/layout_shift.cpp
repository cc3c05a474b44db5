// Linked into bench_pbkdf2_shifted after the benchmark's own code and before
// everything taken from the libraries: padding that moves the PBKDF2 core's
// code to other addresses, so that its loops are timed in a second link
// layout as well as the usual one (their speed must not hang on where the
// linker happens to put them). Its objects keep their code on 64-byte
// boundaries, so the padding moves each of them whole: 1088 bytes is another
// place within the 4 KiB pages and against the code of the other objects.
asm(".text\n.skip 1088, 0xcc\n");

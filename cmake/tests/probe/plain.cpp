// An exported function of the module without resources.
extern "C" __attribute__((visibility("default"))) int PlainAnswer() {
    return 42;
}

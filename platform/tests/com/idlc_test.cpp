// The IDL compiler: faults in a definition stop it with the line and the reason, and nothing is
// written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the IDL compiler as a separate process on small definitions and looks at its exit status,
// its error text and whether it left a type library. Compile writes the definition to a file, runs
// the command with standard error sent to another file, gathers the outcome in a Compiled and
// removes the files again. File names carry the process id, so test processes running at once in
// one folder don't disturb each other; within a process the runs must follow one another, as they
// share the names.
struct Compiled {
    int status = -1;
    std::string errors;
    bool wrote = false;
};

Compiled Compile(const std::string& idl) {
    const std::string base = "idlc." + std::to_string(::getpid());
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the compiler starts.
    std::ofstream(base + ".idl") << idl;
    // A library left by an earlier run would otherwise make wrote true for a compiler that wrote
    // nothing.
    std::remove((base + ".tlb").c_str());
    const std::string command = std::string(SUITE_PYTHON) + " " + SUITE_IDLC + " " + base +
                                ".idl " + base + ".tlb 2> " + base + ".err";
    Compiled run;
    const int raw = std::system(command.c_str());
    // A compiler that was ended by a signal has no exit status and is reported as -1, which
    // matches neither the 0 nor the 1 the tests expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(base + ".err");
    std::ostringstream text;
    text << err.rdbuf();
    run.errors = text.str();
    run.wrote = std::ifstream(base + ".tlb").good();
    for (const char* ext : {".idl", ".tlb", ".err"})
        std::remove((base + ext).c_str());
    return run;
}

const char* kLibrary = "[uuid(11111111-2222-3333-4444-555555555555), version(1.0)]\n"
                       "library L {\n";

TEST(Idlc, CompilesAMinimalLibrary) {
    const Compiled run =
        Compile(std::string(kLibrary) +
                "[uuid(11111111-2222-3333-4444-555555555556), dual]\n"
                "interface I : IDispatch { HRESULT F([out, retval] long* r); };\n};\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.wrote);
}

TEST(Idlc, FaultsNameTheirLine) {
    const struct {
        std::string idl;
        const char* why;
    } cases[] = {
        {"interface I : IDispatch {};", "no library"},
        {std::string(kLibrary) + "[dual]\ninterface I : IDispatch {};\n};", "I has no uuid"},
        {std::string(kLibrary) + "[uuid(11111111-2222-3333-4444-55555555555)]\n"
                                 "interface I : IDispatch {};\n};",
         "line 3: bad uuid"},
        {std::string(kLibrary) + "[uuid(11111111-2222-3333-4444-555555555556)]\n"
                                 "interface I : IDispatch {\n HRESULT F([in] Widget w);\n};\n};",
         "line 5: unknown type Widget"},
        {std::string(kLibrary) + "[uuid(11111111-2222-3333-4444-555555555556)]\n"
                                 "interface I : Missing {};\n};",
         "unknown type Missing"},
        {std::string(kLibrary) + "interface I;\n};", "declared but never defined"},
        {std::string(kLibrary) + "enum E { A, B };\nenum E { C };\n};", "E declared twice"},
        {std::string(kLibrary) + "[uuid(11111111-2222-3333-4444-555555555556)]\n"
                                 "interface I : IDispatch {\n HRESULT F(long a[4]);\n};\n};",
         "line 5: C arrays"},
        {std::string(kLibrary) + "$\n};", "line 3: unexpected character"},
    };
    for (const auto& c : cases) {
        const Compiled run = Compile(c.idl);
        EXPECT_EQ(run.status, 1) << c.idl;
        // Only a part of the message is compared, so its other wording can change freely.
        EXPECT_NE(run.errors.find(c.why), std::string::npos) << c.idl << "\ngave: " << run.errors;
        EXPECT_FALSE(run.wrote) << c.idl;
    }
}

} // namespace

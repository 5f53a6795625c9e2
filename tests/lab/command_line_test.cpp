// orrery-lab's answers to bad input, --help and --version, and its output
// files: failing writes named with status 1, files replaced whole or not at
// all.
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// Bad input and failing output

TEST(LabBadInput, ExitsWithStatus2AMessageAndNothingWritten) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // part of what standard error must say
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "frobnicate"},
        {{"show", "--seed", "1", "--bogus"}, "--bogus"},
        {{"show", "--seed"}, "--seed"},
        {{"show"}, "--seed"},
        {{"show", "--seed", "-1"}, "-1"},
        {{"show", "--seed", "4294967296"}, "4294967296"},
        {{"show", "--seed", "12x"}, "12x"},
        {{"show", "--seed", ""}, "seed"},
        {{"show", "--seed", "1", "--at", "2000-01-01 00:00:00"}, "--at"},
        {{"show", "--at", "2000-02-30 00:00:00"}, "2000-02-30"},
        {{"show", "--seed", "1", "--format", "xml"}, "xml"},
        {{"show", "--seed", "1", "-o", "missing/out.txt"}, "missing"},
        {{"batch"}, "--seeds"},
        {{"batch", "--seeds", "5..4"}, "5..4"},
        {{"batch", "--seeds", "1..x"}, "1..x"},
        {{"batch", "--seeds", "1..2", "--threads", "0"}, "--threads"},
        {{"batch", "--seeds", "1..2", "--threads", "two"}, "--threads"},
        {{"batch", "--seeds", "1..2", "-o", "out.jsonl", "--threads", "0"}, "--threads"},
        {{"batch", "--seeds", "1..2", "-o", "missing/out.jsonl"}, "missing"},
        {{"batch", "--seeds", "1..2", "--format", "xml"}, "xml"},
        {{"find", "--seeds", "1..2", "--temp-c", "5"}, "--temp-c"},
        {{"find", "--seeds", "1..2", "--gravity", "1.2:0.8"}, "--gravity"},
        {{"find", "--seeds", "1..2", "--pressure", "a:b"}, "--pressure"},
        {{"find", "--seeds", "1..2", "--hydrosphere", "30:90:100"}, "--hydrosphere"},
        {{"find", "--seeds", "1..2", "--limit", "0"}, "--limit"},
        {{"find", "--seeds", "1..2", "-o", "missing/found.txt"}, "missing"},
        {{"bench", "--seeds", "3..1"}, "3..1"},
        {{"bench", "--threads", "0"}, "--threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        ScratchDir dir("lab");
        const LabRun r = run_lab(c.args, dir);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("orrery-lab: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

TEST(LabBadInput, HelpAndVersionGoToStandardOutput) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"show", "--help"}, {"batch", "--help"}, {"find", "--help"}, {"bench", "--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        const std::string out = lab_output(args);
        EXPECT_NE(out.find("Usage:"), std::string::npos) << out;
    }
    EXPECT_EQ(lab_output({"--version"}).rfind("orrery-lab ", 0), 0u);
}

// "help CMD" is "CMD --help"; every help ends with examples, and every
// option an example uses is one the command has.
TEST(LabBadInput, HelpOfEveryCommandEndsWithExamplesThatUseItsOptions) {
    const std::string program_help = lab_output({"--help"});
    EXPECT_EQ(lab_output({"help"}), program_help);
    std::vector<std::string> commands;
    const std::size_t list = program_help.find("Subcommands:");
    for (const std::string& line : lines_of(program_help.substr(list, program_help.find("Examples:") - list)))
        if (line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ')
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ(commands, (std::vector<std::string>{"show", "batch", "find", "bench", "draw", "page", "poster", "stats",
                                                  "story", "differs", "class", "help"}));
    commands.push_back("");  // the program's own help
    for (const std::string& command : commands) {
        SCOPED_TRACE(command.empty() ? "orrery-lab --help" : "orrery-lab " + command + " --help");
        const std::string help = command.empty() ? program_help : lab_output({command, "--help"});
        if (!command.empty()) {
            EXPECT_EQ(lab_output({"help", command}), help);
        }
        const std::size_t examples = help.find("\nExamples:\n");
        ASSERT_NE(examples, std::string::npos) << help;
        const std::vector<std::string> lines = lines_of(help.substr(examples + 11));
        ASSERT_FALSE(lines.empty());
        for (const std::string& example : lines) {
            if (example.empty()) continue;
            const std::string start = "  orrery-lab " + command;
            EXPECT_EQ(example.rfind(start, 0), 0u) << example;
            // Each option word of a command's example is listed above it.
            if (command.empty()) continue;
            const std::string listed = help.substr(0, examples);
            std::istringstream words(example);
            for (std::string word; words >> word;)
                if (word.rfind("-", 0) == 0 && word != "-") {
                    EXPECT_TRUE(listed.find(" " + word + " ") != std::string::npos ||
                                listed.find(" " + word + ",") != std::string::npos ||
                                listed.find("," + word + " ") != std::string::npos)
                        << example << ": " << word << " is not an option of this command";
                }
        }
    }
}

// Every command that offers formats lists them alike in its help: the
// choices as a|b after the option, then "(default a)" at the end of the
// description. The output option reads the same everywhere too.
TEST(LabBadInput, FormatAndOutputAreDescribedAlikeInEveryCommandsHelp) {
    struct Case {
        const char* command;
        const char* choices;
    };
    const Case cases[] = {
        {"show", "text|json|save|worlds|worlds-csv|moons-csv"},
        {"batch", "jsonl|csv|save"},
        {"find", "text|jsonl|csv"},
        {"stats", "text|json"},
        {"story", "html|jsonl"},
    };
    std::string output_line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string help = lab_output({c.command, "--help"});
        std::string format, output;
        for (const std::string& line : lines_of(help)) {
            if (line.rfind("  --format ", 0) == 0) format = line;
            if (line.rfind("  -o,--output ", 0) == 0) output = line;
        }
        // The choices end the option's name: a space and the description
        // follow, or, for a long list, the line ends there.
        const std::string named = "  --format " + std::string(c.choices);
        EXPECT_TRUE(format.rfind(named + " ", 0) == 0 || format == named) << format;
        const std::string first_choice = std::string(c.choices).substr(0, std::string(c.choices).find('|'));
        // The description may wrap onto the next line; the default ends it.
        const std::size_t at = help.find(format);
        EXPECT_NE(help.find("(default " + first_choice + ")", at), std::string::npos) << format;
        EXPECT_EQ(format.find('{'), std::string::npos) << "the parser's own {a,b} notation: " << format;
        EXPECT_EQ(format.find("TEXT"), std::string::npos) << format;
        if (c.command != std::string("stats")) {  // stats writes its plots into a directory
            ASSERT_FALSE(output.empty()) << help;
            if (output_line.empty()) output_line = output;
            EXPECT_EQ(output, output_line);
        }
    }
}

TEST(LabOutputError, NamesTheFileAndTheSystemErrorWithStatus1) {
    const std::string enospc = std::strerror(ENOSPC);
    const std::vector<std::vector<std::string>> commands = {
        {"show", "--seed", "42"},
        {"show", "--seed", "42", "--format", "json"},
        {"batch", "--seeds", "0..20"},
        {"find", "--seeds", "0..200"},
    };
    struct Target {
        const char* path;
        std::string says;  // after "orrery-lab: PATH: "
    };
    const Target targets[] = {
        {"/dev/full", enospc},
        // A file in a directory that takes no new files: the file is there,
        // so "No such file or directory" would be untrue.
        // (Without root's rights the directory already refuses entry.)
        {"/proc/version",
         geteuid() == 0 ? "not writable: directory '/proc' takes no new files" : std::strerror(EACCES)},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(join(args));
        ScratchDir dir("lab");
        LabRun r;
        for (const Target& t : targets) {
            std::vector<std::string> to_target = args;
            to_target.insert(to_target.end(), {"-o", t.path});
            r = run_lab(to_target, dir);
            EXPECT_EQ(r.exit_code, 1) << t.path;
            EXPECT_EQ(r.err, "orrery-lab: " + std::string(t.path) + ": " + t.says + "\n");
        }

        r = run_lab(args, dir, "/dev/full");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "orrery-lab: standard output: " + enospc + "\n");
    }
}

// A file that exists is replaced only by a complete one; until then, and
// when the run is stopped, it keeps what it held and no temporary file stays.
TEST(LabOutputFile, ReplacedWholeOrNotAtAll) {
    ScratchDir dir("lab");
    write_file(dir / "systems.jsonl", "the old content\n");
    ASSERT_EQ(chmod((dir / "systems.jsonl").c_str(), 0640), 0);
    LabRun r = run_lab({"batch", "--seeds", "0..9", "-o", "systems.jsonl"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir / "systems.jsonl"), lab_output({"batch", "--seeds", "0..9"}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"systems.jsonl"});
    struct stat st {};
    ASSERT_EQ(stat((dir / "systems.jsonl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";

    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        write_file(dir / "systems.jsonl", "the old content\n");
        Child child({ORRERY_LAB_BINARY, "batch", "--seeds", "0..4000000", "--threads", "1", "-o", "systems.jsonl"},
                    {.dir = dir.path()});
        // Wait until the temporary file exists and has grown, then stop the run.
        bool writing = false;
        for (int i = 0; i < 400 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const std::string& name : dir.entries())
                if (name.rfind(".systems.jsonl", 0) == 0 && fs::file_size(dir / name) > 0) writing = true;
        }
        EXPECT_TRUE(writing) << "no temporary file appeared";
        child.signal(sig);
        child.wait(std::chrono::seconds(20));
        EXPECT_FALSE(child.timed_out()) << "orrery-lab did not end in time";
        EXPECT_EQ(child.term_signal(), sig);
        EXPECT_EQ(read_file(dir / "systems.jsonl"), "the old content\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"systems.jsonl"});
    }
}

// Writing through a symbolic link replaces the file it points to and keeps
// the link, as writing to the file in place would.
TEST(LabOutputFile, ALinkKeepsPointingAtTheNewContent) {
    ScratchDir dir("lab");
    fs::create_directory(dir.path() / "real");
    write_file(dir / "real/system.txt", "the old content\n");
    fs::create_symlink("real/system.txt", dir.path() / "link.txt");
    const LabRun r = run_lab({"show", "--seed", "42", "-o", "link.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(read_file(dir / "real/system.txt"), golden_file(42, "New.System"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txt", "real"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), fs::directory_iterator()), 1);
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing

// The command line as a table: each row the arguments and what they must
// give, the sound ones and those that end the program with the usage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commandLine.h"

namespace {

// One row of either table. The arguments leave out argv[0], which read puts in front. In a row
// with a problem only that text is compared, so its other fields are mere fillers.
struct commandLineCase {
    std::vector<const char*> arguments;  // after the program's name
    std::string host;
    int port;
    std::string posesFile;
    bool help, version;
    std::string problem;  // empty for a sound command line
};

const commandLineCase sound[] = {
    {{}, "127.0.0.1", 8080, "", false, false, ""},
    {{"--port", "8081"}, "127.0.0.1", 8081, "", false, false, ""},
    {{"--port=9000"}, "127.0.0.1", 9000, "", false, false, ""},
    {{"--port", "1"}, "127.0.0.1", 1, "", false, false, ""},
    {{"--port", "65535"}, "127.0.0.1", 65535, "", false, false, ""},
    {{"--port", "08080"}, "127.0.0.1", 8080, "", false, false, ""},
    {{"--port", "1", "--port", "2"}, "127.0.0.1", 2, "", false, false, ""},
    {{"--host", "192.168.1.20", "--port", "23"}, "192.168.1.20", 23, "", false, false, ""},
    {{"--host", "::1"}, "::1", 8080, "", false, false, ""},
    {{"--host", "[fe80::2a0:c9ff:fe14:1]"}, "[fe80::2a0:c9ff:fe14:1]", 8080, "", false, false, ""},
    {{"--host=localhost"}, "localhost", 8080, "", false, false, ""},
    {{"--poses", "my poses.json"}, "127.0.0.1", 8080, "my poses.json", false, false, ""},
    {{"--poses=a=b.json"}, "127.0.0.1", 8080, "a=b.json", false, false, ""},
    {{"--help"}, "127.0.0.1", 8080, "", true, false, ""},
    {{"--version", "--port", "99"}, "127.0.0.1", 99, "", false, true, ""},
};

// The text must match to the letter, with the argument or value quoted as it was typed. 0 and
// 65536 lie just outside the port range, and 123456789012 is too large for a 32-bit int, so it
// must be refused and not wrapped into some valid port. A missing value (--port at the end) and an
// empty one (--port=) give different messages. The argument after --port is its value even when it
// looks like an option, as --host does. Brackets are refused around an IPv4 address, though the
// sound table has them around an IPv6 one.
const commandLineCase faulty[] = {
    {{"--bogus"}, "", 0, "", false, false, "poselingJD: unknown option: --bogus"},
    {{"-p", "8081"}, "", 0, "", false, false, "poselingJD: unknown option: -p"},
    {{"poses.json"}, "", 0, "", false, false, "poselingJD: unknown option: poses.json"},
    {{"--port", "8081", "--bogus=1"}, "", 0, "", false, false, "poselingJD: unknown option: --bogus=1"},
    {{"--port"}, "", 0, "", false, false, "poselingJD: --port needs a value"},
    {{"--host"}, "", 0, "", false, false, "poselingJD: --host needs a value"},
    {{"--poses"}, "", 0, "", false, false, "poselingJD: --poses needs a value"},
    {{"--help=yes"}, "", 0, "", false, false, "poselingJD: --help takes no value: --help=yes"},
    {{"--port", "0"}, "", 0, "", false, false, "poselingJD: bad value for --port: 0 (a port is 1 to 65535)"},
    {{"--port", "65536"}, "", 0, "", false, false, "poselingJD: bad value for --port: 65536 (a port is 1 to 65535)"},
    {{"--port", "123456789012"},
     "",
     0,
     "",
     false,
     false,
     "poselingJD: bad value for --port: 123456789012 (a port is 1 to 65535)"},
    {{"--port", "80a"}, "", 0, "", false, false, "poselingJD: bad value for --port: 80a (a port is 1 to 65535)"},
    {{"--port", "-1"}, "", 0, "", false, false, "poselingJD: bad value for --port: -1 (a port is 1 to 65535)"},
    {{"--port", "+80"}, "", 0, "", false, false, "poselingJD: bad value for --port: +80 (a port is 1 to 65535)"},
    {{"--port="}, "", 0, "", false, false, "poselingJD: bad value for --port:  (a port is 1 to 65535)"},
    {{"--port", "--host"}, "", 0, "", false, false, "poselingJD: bad value for --port: --host (a port is 1 to 65535)"},
    {{"--host", "robot.local"},
     "",
     0,
     "",
     false,
     false,
     "poselingJD: bad value for --host: robot.local (an IPv4 or IPv6 address, or localhost; no name is looked up)"},
    {{"--host", "256.1.1.1"},
     "",
     0,
     "",
     false,
     false,
     "poselingJD: bad value for --host: 256.1.1.1 (an IPv4 or IPv6 address, or localhost; no name is looked up)"},
    {{"--host", "[127.0.0.1]"},
     "",
     0,
     "",
     false,
     false,
     "poselingJD: bad value for --host: [127.0.0.1] (an IPv4 or IPv6 address, or localhost; no name is looked up)"},
    {{"--host", ""},
     "",
     0,
     "",
     false,
     false,
     "poselingJD: bad value for --host:  (an IPv4 or IPv6 address, or localhost; no name is looked up)"},
    {{"--poses", ""}, "", 0, "", false, false, "poselingJD: bad value for --poses: the file's name is empty"},
};

// Runs the parser on a row as main would: the program's name comes first and counts, so the row
// --port 8081 gives an argc of 3. The array has no null pointer after the last argument, unlike
// main's, so the count alone marks its end.
commandLine read(const commandLineCase& c)
{
    std::vector<const char*> argv{"poselingJD"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The row as a command line for the failure message, since the loops give no row number. The
// quotes keep an empty argument or one with a space visible: --host with an empty value reads
// poselingJD '--host' ''.
std::string shown(const commandLineCase& c)
{
    std::string text = "poselingJD";
    for (const char* a : c.arguments)
        text += std::string(" '") + a + "'";
    return text;
}

TEST(CommandLine, SoundArgumentsChooseWhatTheySay)
{
    // EXPECT rather than ASSERT, so that a failing row does not hide the rows after it.
    for (const commandLineCase& c : sound) {
        const commandLine options = read(c);
        // An empty problem is what marks a command line as accepted.
        EXPECT_EQ(options.problem, "") << shown(c);
        EXPECT_EQ(options.host, c.host) << shown(c);
        EXPECT_EQ(options.port, c.port) << shown(c);
        EXPECT_EQ(options.posesFile, c.posesFile) << shown(c);
        EXPECT_EQ(options.help, c.help) << shown(c);
        EXPECT_EQ(options.version, c.version) << shown(c);
    }
}

TEST(CommandLine, AFaultyArgumentIsNamedInOneLine)
{
    // Host, port and the other options are left unchecked here: after a problem their values are
    // not part of what the test demands.
    for (const commandLineCase& c : faulty)
        EXPECT_EQ(read(c).problem, c.problem) << shown(c);
}

// The exit codes: 2 after a problem, 0 after --help and --version, -1
// (run) otherwise.
TEST(CommandLine, AnswersEndTheProgramOnlyWhenAsked)
{
    // Filled in by hand rather than parsed, so that only the answer is tested. As it starts out it
    // has no problem and asks for nothing, which must give -1.
    commandLine options;
    EXPECT_EQ(answerCommandLine(options, "poses.json"), -1);
    options.problem = "poselingJD: unknown option: --x";
    // The capture has to begin before the call that prints. Fetching the text ends it, and
    // googletest allows one capture per stream at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(answerCommandLine(options, "poses.json"), 2);
    // The problem comes first and the usage line second, each ended by a newline, with nothing
    // else on standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), options.problem + "\n" + usageLine + "\n");
    // The same object is used again, so the problem has to go before the version can decide the
    // answer alone.
    options.problem.clear();
    options.version = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(answerCommandLine(options, "poses.json"), 0);
    // POSELING_VERSION must be a string literal: the compiler joins it with the literals on both
    // sides.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Poseling JD " POSELING_VERSION "\n");
}

}  // namespace

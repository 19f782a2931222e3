// The poses file: stored and recalled, edited by hand, corrupt, out of
// limits, in a folder that takes no file, and a write cut off before its
// rename. Each test works in a scratch folder of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "figure/jointTables.h"
#include "interaction/poseStore.h"
#include "interaction/posesFile.h"
#include "interaction/posesPlace.h"
#include "tests/poses/unwritableFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

template <typename Action>
std::string printedBy(Action action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// A pose within every servo's limits, each port at a value of its own.
struct pose {
    int position[servoCount];
};

pose somePose(int seed)
{
    pose p;
    for (int port = 0; port < servoCount; port++) {
        const int span = jointHigh[port] - jointLow[port] + 1;
        p.position[port] = jointLow[port] + (seed * 7 + port * 13) % span;
    }
    return p;
}

::testing::AssertionResult samePose(const pose& a, const pose& b)
{
    for (int port = 0; port < servoCount; port++)
        if (a.position[port] != b.position[port])
            return ::testing::AssertionFailure()
                   << "d" << port << ": " << a.position[port] << " against " << b.position[port];
    return ::testing::AssertionSuccess();
}

class PosesFile : public testing::Test {
protected:
    void SetUp() override
    {
        initJointTables();
        std::random_device random;
        folder = fs::temp_directory_path() / ("poselingPoses" + std::to_string(random()));
        fs::create_directories(folder);
        file = folder / "poses.json";
        choosePosesFile(file);
        forgetPoses();
    }
    void TearDown() override
    {
        choosePosesFile({});
        forgetPoses();
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }
    // What S prints.
    std::string store(const pose& p)
    {
        return printedBy([&] { storePose(p.position); });
    }
    // What 1 to 9 give, and what they print.
    pose recall(int number, bool& found, std::string& printed)
    {
        pose p{};
        printed = printedBy([&] { found = recallPose(number, p.position); });
        return p;
    }
    pose recalled(int number)
    {
        bool found = false;
        std::string printed;
        const pose p = recall(number, found, printed);
        EXPECT_TRUE(found) << printed;
        return p;
    }
    fs::path folder, file;
};

// Two poses stored, the run over (everything forgotten), and a new run
// recalls both from the file; a number past them is said.
TEST_F(PosesFile, StoredPosesAreRecalledInTheNextRun)
{
    fs::remove(folder);  // the folder is made when the first pose is stored
    EXPECT_EQ(store(somePose(1)), "Pose 1 stored in " + file.u8string() + ".\n");
    EXPECT_EQ(store(somePose(2)), "Pose 2 stored in " + file.u8string() + ".\n");
    EXPECT_FALSE(fs::exists(file.u8string() + ".tmp"));

    forgetPoses();
    EXPECT_TRUE(samePose(recalled(1), somePose(1)));
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));
    bool found = true;
    std::string printed;
    recall(7, found, printed);
    EXPECT_FALSE(found);
    EXPECT_EQ(printed, "No pose 7: 2 poses are stored in " + file.u8string() + ".\n");

    // The file as people read it: each pose with its name, its time and its
    // 24 positions by port.
    const posesDocument document = posesDocument::parse(readFile(file));
    ASSERT_EQ(document.at("poses").size(), 2u);
    const auto& second = document.at("poses").at(1);
    EXPECT_EQ(second.at("name"), "Pose 2");
    const std::string stored = second.at("stored");
    EXPECT_EQ(stored.size(), 20u) << stored;
    EXPECT_EQ(stored.substr(10, 1) + stored.substr(19), "TZ") << stored;
    ASSERT_EQ(second.at("positions").size(), 24u);
    int port = 0;
    for (const auto& [name, value] : second.at("positions").items()) {
        EXPECT_EQ(name, "d" + std::to_string(port));
        EXPECT_EQ(value, somePose(2).position[port]);
        port++;
    }
    EXPECT_NE(readFile(file).find("\n    {\n      \"name\": \"Pose 1\""), std::string::npos) << readFile(file);
}

// The time a pose was stored, from a count of seconds, across the calendar's
// turns (leap days, the turn of a century, the end of a year).
TEST(PosesTime, SecondsBecomeTheUtcTimeAsTheFileKeepsIt)
{
    const std::pair<long long, const char*> times[] = {
        {0, "1970-01-01T00:00:00Z"},          {951782400, "2000-02-29T00:00:00Z"},
        {951868799, "2000-02-29T23:59:59Z"},  {1704067199, "2023-12-31T23:59:59Z"},
        {1798761600, "2027-01-01T00:00:00Z"}, {4107542400, "2100-03-01T00:00:00Z"},
        {1780000000, "2026-05-28T20:26:40Z"}, {-1, "1969-12-31T23:59:59Z"},
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(utcTimeText(seconds), text) << seconds;
}

// A file changed by hand, between two stores: the change counts, and what
// the program does not know of is kept when it writes the file again.
TEST_F(PosesFile, AFileEditedByHandIsTakenAndKept)
{
    store(somePose(1));
    posesDocument edited = posesDocument::parse(readFile(file));
    edited["poses"][0]["name"] = "Wave";
    edited["poses"][0]["positions"]["d3"] = 42;
    edited["poses"][0]["note"] = "the left arm high";
    edited["saved by"] = "a person";
    writeFile(file, edited.dump(4));

    pose expected = somePose(1);
    expected.position[3] = 42;
    EXPECT_EQ(store(somePose(2)), "Pose 2 stored in " + file.u8string() + ".\n");
    const posesDocument after = posesDocument::parse(readFile(file));
    EXPECT_EQ(after.at("saved by"), "a person");
    EXPECT_EQ(after.at("poses").at(0).at("note"), "the left arm high");
    EXPECT_EQ(after.at("poses").at(0).at("name"), "Wave");
    EXPECT_TRUE(samePose(recalled(1), expected));
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));
}

struct corruptCase {
    const char* what;
    std::string text;
    std::string problem;  // what the line says is wrong, and where
};

// A file that is not a list of poses is never written: the line says what
// is wrong and where, and that poses are kept for this run only; they are.
TEST_F(PosesFile, ACorruptFileIsLeftUntouched)
{
    std::string noD5 = "{\"poses\": [{\"positions\": {";
    for (int port = 0; port < servoCount; port++)
        if (port != 5)
            noD5 += std::string(port == 0 ? "" : ", ") + "\"d" + std::to_string(port) + "\": 0";
    noD5 += "}}]}";
    std::string halfD5 = noD5;
    halfD5.replace(halfD5.find("}}]}"), 4, ", \"d5\": 90.5}}]}");
    const corruptCase cases[] = {
        {"not JSON", "poses: 1, 2, 3\n", "it is not JSON: parse error at line 1, column 1"},
        {"cut short", "{\"poses\": [{\"name\": \"Pose 1\", \"positions\": {\"d0\": 9",
         "it is not JSON: parse error at line 1, column 52"},
        {"no list", "{\"pose\": []}", "it holds no list of poses"},
        {"a list alone", "[]", "it holds no list of poses"},
        {"no port 5", noD5, "pose 1 has no whole-number position d5"},
        {"a fraction", halfD5, "pose 1 has no whole-number position d5"},
        {"bytes for a terminal", "{\"poses\": \xff\x1b]0;owned\x07}", "last read: '\"poses\": \\xFF'"},
    };
    for (const corruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        forgetPoses();
        writeFile(file, c.text);
        const std::string printed = store(somePose(3));
        EXPECT_EQ(readFile(file), c.text);
        const std::string start = "The poses file " + file.u8string() + " is not used: ";
        EXPECT_EQ(printed.substr(0, start.size()), start) << printed;
        EXPECT_NE(printed.find(c.problem), std::string::npos) << printed;
        EXPECT_NE(printed.find("; poses are kept for this run only, and the file is left as it is.\n"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.substr(printed.find('\n') + 1), "Pose 1 stored for this run only.\n");
        EXPECT_EQ(printed.find('\x1b'), std::string::npos);
        EXPECT_TRUE(samePose(recalled(1), somePose(3)));
        EXPECT_EQ(readFile(file), c.text);
        EXPECT_FALSE(fs::exists(file.u8string() + ".tmp"));
    }
}

// A position outside its servo's limits: the file is never written; its
// poses are still recalled, held within the limits.
TEST_F(PosesFile, APositionOutsideItsLimitsIsHeldWithinThemAndTheFileIsKept)
{
    store(somePose(1));
    posesDocument edited = posesDocument::parse(readFile(file));
    edited["poses"][0]["positions"]["d6"] = 120;    // the right gripper: 30 to 90
    edited["poses"][0]["positions"]["d2"] = -5;     // the left shoulder: 1 to 180
    edited["poses"][0]["positions"]["d19"] = 1e15;  // 0 to 180, and past an int
    edited["poses"][0]["positions"]["d19"] = 1000000000000000;
    const std::string text = edited.dump(2);
    writeFile(file, text);
    forgetPoses();

    const std::string printed = store(somePose(2));
    EXPECT_EQ(printed, "The poses file " + file.u8string() +
                           " holds a position outside its servo's limits: pose 1, d2 is -5, outside its limits 1 to "
                           "180; its poses are recalled within the limits, new poses are kept for this run only, and "
                           "the file is left as it is.\nPose 2 stored for this run only.\n");
    EXPECT_EQ(readFile(file), text);
    pose expected = somePose(1);
    expected.position[6] = 90;
    expected.position[2] = 1;
    expected.position[19] = 180;
    EXPECT_TRUE(samePose(recalled(1), expected));
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));
}

// A write cut off after the temporary file and before the rename, as a
// crash would leave it: the old file is whole, and the next store goes on.
TEST_F(PosesFile, ACrashBetweenWriteAndRenameLeavesTheOldFile)
{
    store(somePose(1));
    const std::string before = readFile(file);
    posesDocument document = posesDocument::parse(before);
    addPose(document, "Pose 2", "2025-06-01T14:03:52Z", somePose(2).position);
    fs::path temporary;
    std::string problem;
    ASSERT_TRUE(writeTemporaryPosesFile(file, document, temporary, problem)) << problem;
    EXPECT_EQ(temporary.parent_path(), file.parent_path());
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_EQ(readFile(file), before);

    forgetPoses();
    EXPECT_TRUE(samePose(recalled(1), somePose(1)));
    EXPECT_EQ(store(somePose(3)), "Pose 2 stored in " + file.u8string() + ".\n");
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(poseCount(posesDocument::parse(readFile(file))), 2);
}

#ifndef _WIN32
// A folder that takes no file: the pose is kept for this run, the file is
// as it was, and the next store, once the folder takes files again, writes
// both poses.
TEST_F(PosesFile, AReadOnlyFolderKeepsThePoseForThisRun)
{
    store(somePose(1));
    const std::string before = readFile(file);
    if (!makeUnwritable(folder))
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const std::string printed = store(somePose(2));
    makeWritable(folder);
    const std::string start = "Pose 2 could not be stored in " + file.u8string() + " (cannot write ";
    EXPECT_EQ(printed.substr(0, start.size()), start) << printed;
    EXPECT_NE(printed.find("); it is kept for this run only.\n"), std::string::npos) << printed;
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));

    EXPECT_EQ(store(somePose(3)), "Pose 3 stored in " + file.u8string() + ".\n");
    forgetPoses();
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));
    EXPECT_TRUE(samePose(recalled(3), somePose(3)));
}

// The default place, from the environment.
TEST(PosesPlace, TheDefaultPlaceFollowsTheDataFolder)
{
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = home == nullptr ? "" : home;
    const std::string savedData = data == nullptr ? "" : data;
    setenv("HOME", "/home/jd", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(defaultPosesPath(), fs::path("/data/poselingJD/poses.json"));
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(defaultPosesPath(), fs::path("/home/jd/.local/share/poselingJD/poses.json"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultPosesPath(), fs::path("/home/jd/.local/share/poselingJD/poses.json"));
    unsetenv("HOME");
    EXPECT_EQ(defaultPosesPath(), fs::path());
    EXPECT_EQ(posesFilePath(), fs::path());
    choosePosesFile("mine.json");
    EXPECT_EQ(posesFilePath(), fs::path("mine.json"));
    choosePosesFile({});
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    if (data != nullptr)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}
#else
TEST(PosesPlace, TheDefaultPlaceIsInAppData)
{
    wchar_t saved[32768] = L"";
    const bool wasSet = GetEnvironmentVariableW(L"APPDATA", saved, 32768) != 0;
    SetEnvironmentVariableW(L"APPDATA", L"C:\\Users\\jd\\AppData\\Roaming");
    EXPECT_EQ(defaultPosesPath(), fs::path(L"C:\\Users\\jd\\AppData\\Roaming\\Poseling JD\\poses.json"));
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    EXPECT_EQ(defaultPosesPath(), fs::path());
    SetEnvironmentVariableW(L"APPDATA", wasSet ? saved : nullptr);
}
#endif

// Without a place for the file, poses are kept for this run, and it says so once.
TEST_F(PosesFile, NoPlaceForTheFileKeepsPosesForThisRun)
{
#ifdef _WIN32
    GTEST_SKIP() << "the place comes from APPDATA, checked above";
#else
    const char* home = std::getenv("HOME");
    const std::string savedHome = home == nullptr ? "" : home;
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data == nullptr ? "" : data;
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    choosePosesFile({});
    forgetPoses();
    EXPECT_EQ(store(somePose(1)),
              "There is no place for the poses file (name one with --poses): poses are kept for this run only.\n"
              "Pose 1 stored for this run only.\n");
    EXPECT_EQ(store(somePose(2)), "Pose 2 stored for this run only.\n");
    EXPECT_TRUE(samePose(recalled(2), somePose(2)));
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    if (data != nullptr)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
#endif
}

}  // namespace

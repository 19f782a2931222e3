/*
 * Moves poses between JSON text on disk and a document in memory. Reading goes from a look at the
 * path through the parser to checkPoses, whose verdict decides whether the caller gets the
 * document at all. Writing turns the document into text, puts it in a temporary file and renames
 * that over the old one. The functions that count, add and fetch poses expect a document that
 * noPoses made or the reader accepted, since they look up its members without checking the shape
 * again. Failures come back as a result plus a problem text for the user, and nothing is kept
 * between calls.
 */
#include "interaction/posesFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

std::string portName(int port)
{
    return "d" + std::to_string(port);
}

// Text from the file as it may be printed: printable ASCII as it is, every
// other byte as \xNN, so that nothing in a damaged file can act on the
// user's terminal.
std::string printable(const std::string& text)
{
    // The cast to unsigned char below matters: where char is signed, a byte such as 0xC3 would be
    // negative and its shift would index before this table. Byte 0x1B comes out as \x1B.
    static const char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xf];
        }
    }
    return shown;
}

// The library's message without its "[json.exception.parse_error.101] ".
std::string parseProblem(const nlohmann::json::exception& e)
{
    std::string message = e.what();
    // The prefix is cut only when the message starts with it and its end is found; otherwise the
    // message is shown whole.
    const std::size_t end = message.find("] ");
    if (message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
        message.erase(0, end + 2);
    return printable(message);
}

// A whole number from the file; one beyond what a long long holds counts
// as the largest, which lies outside every servo's limits all the same.
long long wholeNumber(const posesDocument& value)
{
    // Without this test an unsigned value above the signed range would turn negative in the
    // conversion. The parser makes still larger numbers floating point, so checkPoses has already
    // refused those as not whole.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > 0x7fffffffffffffffULL)
        return 0x7fffffffffffffffLL;
    return value.get<long long>();
}

// Checks the document's shape; problem names the first thing wrong.
posesFileState checkPoses(const posesDocument& document, std::string& problem)
{
    if (!document.is_object() || !document.contains("poses") || !document.at("poses").is_array()) {
        problem = "it holds no list of poses (\"poses\": [ ... ])";
        return posesFileState::notPoses;
    }
    // A position outside its limits does not end the check: the first one is remembered and the
    // loop goes on, because a fault of shape in a later pose must win. Otherwise posePositions
    // could be handed a pose that lacks a port.
    std::string limitProblem;
    int number = 0;
    for (const auto& pose : document.at("poses")) {
        number++;
        const std::string which = "pose " + std::to_string(number);
        if (!pose.is_object() || !pose.contains("positions") || !pose.at("positions").is_object()) {
            problem = which + " has no positions (\"positions\": { \"d0\": ..., \"d23\": ... })";
            return posesFileState::notPoses;
        }
        const auto& positions = pose.at("positions");
        for (int port = 0; port < servoCount; port++) {
            const std::string name = portName(port);
            // The number's type counts, not its value: 90 passes, while 90.0 and "90" are refused.
            if (!positions.contains(name) || !positions.at(name).is_number_integer()) {
                problem = which + " has no whole-number position " + name;
                return posesFileState::notPoses;
            }
            const long long value = wholeNumber(positions.at(name));
            const bool inLimits = value >= jointLow[port] && value <= jointHigh[port];
            if (!inLimits && limitProblem.empty())
                limitProblem = which + ", " + name + " is " + positions.at(name).dump() + ", outside its limits " +
                               std::to_string(jointLow[port]) + " to " + std::to_string(jointHigh[port]);
        }
    }
    if (!limitProblem.empty()) {
        problem = limitProblem;
        return posesFileState::outOfLimits;
    }
    return posesFileState::read;
}

// Reads errno, so it must be called right after the failure, before another call can change it.
std::string lastSystemError()
{
    return std::generic_category().message(errno);
}

}  // namespace

posesDocument noPoses()
{
    posesDocument document = posesDocument::object();
    document["poses"] = posesDocument::array();
    return document;
}

posesFileState readPosesFile(const std::filesystem::path& path, posesDocument& document, std::string& problem)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before error, because a missing file may set error too, and that is an ordinary first
    // run rather than a failure.
    if (status.type() == std::filesystem::file_type::not_found) {
        document = noPoses();
        return posesFileState::missing;
    }
    if (error) {
        problem = "it cannot be read (" + error.message() + ")";
        return posesFileState::unreadable;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = "it is not a file";
        return posesFileState::unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "it cannot be read (" + lastSystemError() + ")";
        return posesFileState::unreadable;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        problem = "it cannot be read (" + lastSystemError() + ")";
        return posesFileState::unreadable;
    }
    // Parsed into a local, so document stays untouched when the text is refused. An empty file
    // ends up there too: it is not valid JSON, so it counts as notPoses and not as missing.
    posesDocument parsed;
    try {
        parsed = posesDocument::parse(text);
    } catch (const nlohmann::json::exception& e) {
        problem = "it is not JSON: " + parseProblem(e);
        return posesFileState::notPoses;
    }
    const posesFileState state = checkPoses(parsed, problem);
    if (state != posesFileState::notPoses)
        document = std::move(parsed);
    return state;
}

bool writeTemporaryPosesFile(const std::filesystem::path& path, const posesDocument& document,
                             std::filesystem::path& temporary, std::string& problem)
{
    // The text is made before the disk is touched: dump throws on a string that is not valid
    // UTF-8, and then no folder or file has been created.
    std::string text;
    try {
        text = document.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        problem = parseProblem(e);
        return false;
    }
    std::error_code error;
    const std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent path, which means the current folder and needs no
    // making.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            problem = "its folder cannot be made: " + error.message();
            return false;
        }
    }
    // The suffix is appended to the whole name, poses.json becoming poses.json.tmp, so both files
    // share a folder and the rename need not cross file systems. A leftover from an earlier crash
    // is simply overwritten.
    temporary = path;
    temporary += ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        problem = "cannot write " + temporary.u8string() + ": " + lastSystemError();
        return false;
    }
    out << text;
    // The stream buffers its output, so a full disk may show only at the flush or the close; both
    // are checked before the file counts as written.
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    if (!written || out.fail()) {
        problem = "cannot write " + temporary.u8string() + ": " + lastSystemError();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool writePosesFile(const std::filesystem::path& path, const posesDocument& document, std::string& problem)
{
    std::filesystem::path temporary;
    if (!writeTemporaryPosesFile(path, document, temporary, problem))
        return false;
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        problem = "cannot replace it: " + error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

int poseCount(const posesDocument& document)
{
    return static_cast<int>(document.at("poses").size());
}

void addPose(posesDocument& document, const std::string& name, const std::string& storedAt,
             const int position[servoCount])
{
    // Members keep the order of insertion, so the file shows name, time, then d0 to d23. The
    // positions are stored as given, without a check against the limits.
    posesDocument pose = posesDocument::object();
    pose["name"] = name;
    pose["stored"] = storedAt;
    posesDocument positions = posesDocument::object();
    for (int port = 0; port < servoCount; port++)
        positions[portName(port)] = position[port];
    pose["positions"] = positions;
    document["poses"].push_back(pose);
}

void posePositions(const posesDocument& document, int index, int position[servoCount])
{
    const auto& positions = document.at("poses").at(static_cast<std::size_t>(index)).at("positions");
    for (int port = 0; port < servoCount; port++) {
        // Held within the limits while still a long long, so that a huge number from the file
        // cannot wrap when narrowed to int.
        long long p = wholeNumber(positions.at(portName(port)));
        if (p < jointLow[port])
            p = jointLow[port];
        if (p > jointHigh[port])
            p = jointHigh[port];
        position[port] = static_cast<int>(p);
    }
}

std::string utcTimeText(long long seconds)
{
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a day borrowed: -1 gives day -1
    // and second 86399, which is 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        days--;
    }
    // Days since 1970-01-01 to year, month and day in the Gregorian calendar,
    // counted in eras of 400 years from 0000-03-01.
    days += 719468;
    // An era is 146097 days; the shift for negative days makes the division round down. 2025-06-01
    // is day 20240, shifted to 739708: era 5, day 9223 of it.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 gives a year from 0 to 399: (9223 - 6) / 365
    // is 25, and the day of that year is 92.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // With the year starting in March the leap day comes last, and five months from March span 153
    // days. Day 92 gives month 3 from March, which is June, and day 1.
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const long long month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[128];  // room for any year the compiler can imagine
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month, day, secondOfDay / 3600,
                  secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

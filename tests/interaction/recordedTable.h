// The tables of what each window backend reported, as tools/keyProbe's
// recorders wrote them down (waitCodes/, mouseEvents/): a line is a row of
// fields parted by '|'; blank lines and lines that begin with # are none.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct tableRow {
    std::string line;                 // as the file has it, for the messages
    std::vector<std::string> fields;  // each without the spaces around it
};

inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rows of the table at path, each with count fields: the last takes the
// rest of the line, and those the line lacks are empty. A table that cannot
// be read fails the test and has no rows.
inline std::vector<tableRow> recordedTable(const std::string& path, std::size_t count)
{
    std::ifstream table(path);
    EXPECT_TRUE(table) << "cannot read " << path;
    std::vector<tableRow> rows;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        tableRow row{line, std::vector<std::string>(count)};
        for (std::size_t i = 0; i < count; i++) {
            std::getline(fields, row.fields[i], i + 1 < count ? '|' : '\n');
            row.fields[i] = trimmed(row.fields[i]);
        }
        rows.push_back(row);
    }
    return rows;
}

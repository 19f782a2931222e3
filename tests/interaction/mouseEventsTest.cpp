// The mouse events that each window backend really reports, taken from a
// running window (tools/keyProbe/recordMouse.sh), replayed through the mouse
// handler over a limb placed where the pointer was: a drag steps the joint
// while the button is held and ends with it, wherever the release went (Qt
// passes on a release outside the window; GTK loses it, and so does Win32
// after a double click); the pointer coming back without the button drags
// nothing; and the second of two quick drags (a double click to the
// toolkits, which Win32 sends instead of the press) drags like the first.
// The tables are in mouseEvents/.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "interactionFixture.h"
#include "recordedTable.h"

namespace {

struct MouseEvent {
    int event, x, y, flags;
};

struct Step {
    std::string name;
    std::vector<MouseEvent> events;
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

// The scenarios of a table of mouseEvents/, in their order.
std::vector<Scenario> readScenarios(const std::string& backend)
{
    std::vector<Scenario> scenarios;
    for (const tableRow& row : recordedTable(std::string(MOUSE_EVENTS_DIR) + "/" + backend + ".txt", 3)) {
        const std::string &scenario = row.fields[0], &step = row.fields[1], &events = row.fields[2];
        if (scenarios.empty() || scenarios.back().name != scenario)
            scenarios.push_back({scenario, {}});
        Step s{step, {}};
        std::istringstream list(events);
        std::string event;
        while (list >> event) {
            if (event == "-")
                continue;
            MouseEvent e{};
            char comma1, comma2, comma3;
            std::istringstream parts(event);
            parts >> e.event >> comma1 >> e.x >> comma2 >> e.y >> comma3 >> std::hex >> e.flags;
            EXPECT_TRUE(parts && comma1 == ',' && comma2 == ',' && comma3 == ',') << "bad event in " << row.line;
            s.events.push_back(e);
        }
        scenarios.back().steps.push_back(s);
    }
    return scenarios;
}

// Replays a scenario over edge 0 (joint 0, stored 0), laid from x 100 to 500
// through the height of the scenario's first event: the joint's stored angle
// after each step.
std::vector<int> replay(const Scenario& scenario)
{
    startUnlinkedWithoutPoints();
    const int y = scenario.steps.at(0).events.at(0).y;
    placePoint(1, 100, y);
    placePoint(0, 500, y);
    std::vector<int> angles;
    for (const Step& step : scenario.steps) {
        for (const MouseEvent& e : step.events)
            onMouse(e.event, e.x, e.y, e.flags, nullptr);
        angles.push_back(jointAngle[0]);
    }
    return angles;
}

// The angle after the first step whose name begins so.
int angleAfter(const Scenario& scenario, const std::vector<int>& angles, const std::string& step)
{
    for (std::size_t i = 0; i < scenario.steps.size(); i++)
        if (scenario.steps[i].name.compare(0, step.size(), step) == 0)
            return angles.at(i);
    ADD_FAILURE() << "no step " << step << " in " << scenario.name;
    return 0;
}

void expectDragsOf(const std::string& backend)
{
    const std::vector<Scenario> scenarios = readScenarios(backend);
    ASSERT_EQ(scenarios.size(), 4u) << backend;
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(backend + ": " + scenario.name);
        const std::vector<int> angles = replay(scenario);
        EXPECT_FALSE(editActive) << "the drag did not end";
        if (scenario.name == "drag" || scenario.name == "double click then drag") {
            EXPECT_EQ(angleAfter(scenario, angles, "release"), 2) << "two held moves right";
            EXPECT_EQ(angles.back(), 2);
        } else if (scenario.name == "drag released outside" ||
                   scenario.name == "double click then drag released outside") {
            EXPECT_EQ(angleAfter(scenario, angles, "move to 301,"), 1) << "the held move in the window";
            EXPECT_EQ(angles.back(), angleAfter(scenario, angles, "release outside"))
                << "the pointer back in the window without the button dragged the joint";
        } else {
            ADD_FAILURE() << "no check for this scenario";
        }
    }
}

TEST(MouseEvents, Qt)
{
    expectDragsOf("qt");
}

TEST(MouseEvents, Gtk)
{
    expectDragsOf("gtk");
}

TEST(MouseEvents, Win32)
{
    expectDragsOf("win32");
}

}  // namespace

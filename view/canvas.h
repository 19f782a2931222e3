// Size of the window and of every image drawn for it.
#pragma once

constexpr int canvasWidth = 550;
constexpr int canvasHeight = 400;

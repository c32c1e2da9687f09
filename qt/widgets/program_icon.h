// The program's icon, taken from its multi-image icon file.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <vector>

namespace feecalc::ui {

// Returns, for each image size the directory of an icon file lists, the index of the image with
// the most bits per pixel (the first of them on a tie), sizes in the order they first appear. A
// width of 0 stands for 256. A directory cut short gives what it holds; a file too short for the
// count gives nothing.
//   bestImages(16 px 8-bit, 16 px 32-bit, 32 px 4-bit) -> {1, 2}
std::vector<int> bestImages(const QByteArray& iconFile);

// Returns the program's icon: the images of the icon file among the program's resources, for
// each size the one of the most colours, as a true-colour desktop takes it. The window's big and
// small icons are both drawn from it.
QIcon programIcon();

}  // namespace feecalc::ui

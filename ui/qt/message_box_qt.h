#pragma once
// The window's message boxes: captioned with the application name, wide enough that the window
// manager shows that caption whole.
#include <QMessageBox>
#include <QString>

namespace droplet {

// The width below which a window manager may cut the title `title` short (its own buttons and icon
// take room beside it).
int MinimumBoxWidth(const QString& title);

// Runs `box` modally after giving it at least MinimumBoxWidth of its title; returns what exec()
// returns.
int RunMessageBox(QMessageBox& box);

}  // namespace droplet

/*
 * Gives the help and version texts as strings to print.
 */
#pragma once

#include <string>

namespace replay {

std::string usageText();
std::string versionText();

} // namespace replay

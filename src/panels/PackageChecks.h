#pragma once
// Checks of the build's payment channel that screens ask before offering
// something.

namespace larder {

// The China Net build: it ships a file named "dx" among its resources (in
// the package or the archive, wherever the search paths reach). The cover
// then offers its statement button.
bool isChinaNet();

}  // namespace larder

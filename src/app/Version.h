#pragma once
// The library's version, shown by the tools and the host.
namespace larder {
const char* versionString();
}

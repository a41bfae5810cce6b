#pragma once

// libvexoxml builds with hidden visibility; what carries this mark is exported.
#define VEXOXML_API __attribute__((visibility("default")))

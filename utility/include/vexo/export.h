#pragma once

// The utility library builds with hidden visibility; what carries this mark is exported.
#define VEXO_API __attribute__((visibility("default")))

#pragma once

// libcppevents builds with hidden visibility; what carries this mark is exported.
#define CPPEVENTS_API __attribute__((visibility("default")))

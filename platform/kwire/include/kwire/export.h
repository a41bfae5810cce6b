#pragma once

// libkwire builds with hidden visibility; what carries this mark is exported (classes with their
// type information, so that other libraries can derive from the interfaces, catch the exceptions
// and dynamic_cast between the message interfaces).
#define KWIRE_API __attribute__((visibility("default")))

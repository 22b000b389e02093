#pragma once

// Symbols of the command framework library stay visible to plug-ins built with hidden visibility.
#define DORV_FRAMEWORK_API __attribute__((visibility("default")))

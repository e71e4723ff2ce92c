// Symbol visibility of the host runtime and the base-model library.
#pragma once

#if defined(_WIN32)
#if defined(ZKT_BUILDING)
#define ZKT_API __declspec(dllexport)
#else
#define ZKT_API __declspec(dllimport)
#endif
#if defined(CORETYPES_BUILDING)
#define CORETYPES_API __declspec(dllexport)
#else
#define CORETYPES_API __declspec(dllimport)
#endif
#else
#define ZKT_API __attribute__((visibility("default")))
#define CORETYPES_API __attribute__((visibility("default")))
#endif

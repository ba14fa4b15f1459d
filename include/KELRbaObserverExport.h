#pragma once

// The module is built with hidden visibility; this marks what it exports.
#if defined(KELRbaObserver_EXPORTS)
#define KELRBAOBSERVER_EXPORT __attribute__((visibility("default")))
#else
#define KELRBAOBSERVER_EXPORT
#endif

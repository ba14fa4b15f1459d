/*
 * One process-wide record, zero at start, shared through the returned reference.
 */
#include "KELContractBreaks.h"

namespace {
KELContractBreaks breaks = {};
}  // namespace

KELContractBreaks& KELRecordedContractBreaks() { return breaks; }

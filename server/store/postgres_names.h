// The names that k3drawd's replicas share in one PostgreSQL database: advisory lock keys ("k3"
// and a number, so that other users of the database are not met) and the channel on which a
// write tells of new or corrected draws.
#pragma once

namespace k3 {

inline constexpr const char* kSchemaLockKey = "1798045697";  // 0x6B330001: making the tables
inline constexpr const char* kWriteLockKey = "1798045698";   // 0x6B330002: one write at a time
inline constexpr const char* kWriterLockKey = "1798045699";  // 0x6B330003: the replica that makes the draws
inline constexpr const char* kDrawsChannel = "k3_draws";

}  // namespace k3

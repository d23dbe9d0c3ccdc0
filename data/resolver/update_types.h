// The vocabulary of a save: what a row of it does, how the statements find a row, what a
// provider's update-error event answers, and the failures of a change its dataset or provider
// does not allow.
#pragma once

// What a row of a save does.
enum class TUpdateKind { ukModify, ukInsert, ukDelete };

// The failure texts of a change of a kind that is not allowed: the cached dataset raises them as
// the change is made, the resolver as the save reaches a row of that kind.
inline constexpr char kSNoEdits[] = "Modifications are not allowed";
inline constexpr char kSNoInserts[] = "Inserts are not allowed";
inline constexpr char kSNoDeletes[] = "Deletes are not allowed";

// Which columns the where clause of an update or delete names: those marked for it, those marked
// for it that the row changed (and the key), or the key alone.
enum class TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

// Answers of a provider's OnUpdateError: skip the row, abort the save, retry the row over the
// server's current values merged with its changes or with its changes applied, or take the row
// as done.
enum class TResolverResponse { rrSkip, rrAbort, rrMerge, rrApply, rrIgnore };

#pragma once
#include <QString>
#include <functional>

#include "data/Skeleton.h"

// Data version of the current project: Select Max(Version) as Ver From version; any error -> 0.
int GetVersionClient();

// Brings the current project towards the current data version, one step per version; nothing
// for a read-only project. `ask`
// shows the Yes/No warning question (only when the version is 0) and returns true for Yes.
// Steps 0 and 1 end the pass; from 2 on the steps chain to the current version. Each step runs
// in one transaction: a failing statement rolls its step back and throws (DatabaseError), the
// steps already done stay.
void MiseAJour(const std::function<bool(const QString&)>& ask);

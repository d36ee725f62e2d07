#pragma once
#include <QStringList>
#include <memory>

#include "support/TestSupport.h"

// A new current project with every rubric line filled in (a monthly amount each, the rubric
// totals summed from them), then `statements`, all in one transaction.
std::unique_ptr<TempAppData> BenchProject(const QStringList& statements = {});

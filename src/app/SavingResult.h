#pragma once

// How a manual install's save ended.
enum class SavingResult { Successful = 0, Unsuccessful = 1, None = 2 };

#pragma once

// The two languages every displayed text exists in. Stored as these numbers.
enum class Language : int { English = 0, Chinese = 1 };

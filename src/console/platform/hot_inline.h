// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few steps of the scripted mode's plain writes, which a call costs more than, are forced
// inline in the optimised builds. A build for size (the page's) leaves the choice to the compiler:
// there their copies would weigh more than they save.
#if defined(__OPTIMIZE_SIZE__)
#define COMBUSTION_HOT_INLINE inline
#else
#define COMBUSTION_HOT_INLINE [[gnu::always_inline]] inline
#endif

/*
 * Gives marked symbols default visibility when TARVANO_APP_BUILD is defined.
 */
#pragma once

#if defined(TARVANO_APP_BUILD)
/* Overrides -fvisibility=hidden for the marked symbol. */
#define APP_EXPORT __attribute__((visibility("default")))
#else
#define APP_EXPORT
#endif

#pragma once
// What every dated rate table must hold: periods in order without gaps or
// overlaps, a positive figure and a source named for each.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "social/beitragssaetze.h"

inline void PruefeLueckenlos(std::span<const social::Satzzeitraum> zeitraeume) {
    ASSERT_FALSE(zeitraeume.empty());
    for (std::size_t i = 0; i < zeitraeume.size(); ++i) {
        SCOPED_TRACE(zeitraeume[i].quelle);
        EXPECT_LE(zeitraeume[i].ab, zeitraeume[i].bis);
        EXPECT_GT(zeitraeume[i].satz, core::Decimal(0));
        EXPECT_GT(std::string(zeitraeume[i].quelle).size(), 10u);
        if (i > 0) {
            EXPECT_EQ(zeitraeume[i].ab, zeitraeume[i - 1].bis.naechster());
        }
    }
}

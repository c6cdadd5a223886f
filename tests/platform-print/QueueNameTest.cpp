/*
 * Checks, case by case, the queue name that queueNameForModel makes from a model name and the
 * names already in use.
 */
#include "QueueName.h"

#include <gtest/gtest.h>

struct NameCase
{
    const char *model;
    // Names already in use. The number counts up until a free name is found: with the plain name
    // and "-2" taken, the result ends in "-3".
    QStringList taken;
    const char *expected;
};

class QueueNameForModel : public ::testing::TestWithParam<NameCase>
{};

TEST_P(QueueNameForModel, KeepsOnlySafeCharactersAndAvoidsTakenNames)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(queueNameForModel(QString::fromUtf8(c.model), c.taken).toStdString(), c.expected) << c.model;
}

// A run of unsuitable characters becomes one underscore, as " / #" does before the 1, and none is
// left at either end. When nothing usable remains the name is "Printer", which is numbered like
// the others. The last model has 103 characters and is cut to 100, losing "K12".
INSTANTIATE_TEST_SUITE_P(Names, QueueNameForModel,
                         ::testing::Values(NameCase{"Norvale NV-2450DW", {}, "Norvale_NV-2450DW"},
                                           NameCase{"Norvale NV-2450DW",
                                                    {"norvale_nv-2450dw"},
                                                    "Norvale_NV-2450DW-2"},   // names compare without case
                                           NameCase{"Norvale NV-2450DW",
                                                    {"Norvale_NV-2450DW", "Norvale_NV-2450DW-2"},
                                                    "Norvale_NV-2450DW-3"},
                                           NameCase{"Büro / #1 \"Drucker\"", {}, "B_ro_1_Drucker"},
                                           NameCase{"  ..hidden", {}, "hidden"}, NameCase{"", {}, "Printer"},
                                           NameCase{"///", {"Printer"}, "Printer-2"},
                                           NameCase{"A123456789B123456789C123456789D123456789E123456789F12345"
                                                    "6789G123456789H123456789I123456789J123456789K12",
                                                    {},
                                                    "A123456789B123456789C123456789D123456789E123456789F12345"
                                                    "6789G123456789H123456789I123456789J123456789"}));

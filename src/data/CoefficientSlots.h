#pragma once

// The billing cases. 1 and 3 are chosen on the coefficient screen; 2 and 4 come only with older
// project data; 0 is none chosen yet.
enum BillingCase : int {
    NoBillingCase = 0,
    CaseWithoutSupplies = 1,     // "Prestation de services sans fournitures"
    OldCaseWithSupplies = 2,     // older data: supplies resold
    CaseWithSupplies = 3,        // "Prestation de services avec fournitures"
    OldCaseUnbilledSupplies = 4  // older data: supplies not billed
};

// A value of table Coefficient: the row of (Cas, Cle_Coeff).
struct CoefficientSlot {
    int billingCase;
    int key;
};
constexpr bool operator==(CoefficientSlot a, CoefficientSlot b) {
    return a.billingCase == b.billingCase && a.key == b.key;
}

// Every slot the program reads or writes; README.md maps them.
namespace Slot {
constexpr CoefficientSlot CurrentCase{NoBillingCase, 0};  // the case chosen last

constexpr CoefficientSlot Case1RateBeforeMargin{CaseWithoutSupplies, 1};
constexpr CoefficientSlot MarginOnCost{CaseWithoutSupplies, 2};  // percent of cost, both cases
constexpr CoefficientSlot Case1RateWithMargin{CaseWithoutSupplies, 3};

constexpr CoefficientSlot Supplies{CaseWithSupplies, 1};             // whole euros a year
constexpr CoefficientSlot SuppliesCoefficient{CaseWithSupplies, 2};  // resale coefficient
constexpr CoefficientSlot Case3RateBeforeMargin{CaseWithSupplies, 3};
constexpr CoefficientSlot Case3MarginOnCost{CaseWithSupplies, 4};
constexpr CoefficientSlot Case3RateWithMargin{CaseWithSupplies, 5};
constexpr CoefficientSlot SuppliesMode{CaseWithSupplies, 6};  // 1 amount, 2 trade share
constexpr CoefficientSlot SuppliesTurnover{CaseWithSupplies, 7};
constexpr CoefficientSlot TradeShare{CaseWithSupplies, 8};  // percent of turnover

constexpr CoefficientSlot Case2Supplies{OldCaseWithSupplies, 1};
constexpr CoefficientSlot Case2SuppliesCoefficient{OldCaseWithSupplies, 2};
constexpr CoefficientSlot Case2RateBeforeMargin{OldCaseWithSupplies, 3};
constexpr CoefficientSlot Case2RateWithMargin{OldCaseWithSupplies, 5};

constexpr CoefficientSlot Case4Supplies{OldCaseUnbilledSupplies, 1};
constexpr CoefficientSlot Case4RateBeforeMargin{OldCaseUnbilledSupplies, 2};
constexpr CoefficientSlot Case4RateWithMargin{OldCaseUnbilledSupplies, 4};
}  // namespace Slot

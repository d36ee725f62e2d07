/*
 * Creates and loads a project named BENCH, then writes its amounts and the caller's statements
 * under one Transaction that commits only after all of them have run.
 */
#include "BenchProject.h"

#include "data/Database.h"
#include "data/Query.h"
#include "shell/Projects.h"

std::unique_ptr<TempAppData> BenchProject(const QStringList& statements) {
    auto app = std::make_unique<TempAppData>();
    CreateProject(QStringLiteral("BENCH"));
    LoadCurrentProject();
    Transaction t;
    Query(QStringLiteral(
              "Update Natures set Montant_M = 150 + cle_nature * 10, Montant_B = 0, Montant_T = 0, "
              "Montant_S = 0, Montant_A = 0, Total_Nature = (150 + cle_nature * 10) * 12"))
        .exec();
    // This runs after the natures update, so each rubric sums the new totals. For example, nature
    // key 2 gives 170 a month and 2040 a year.
    Query(QStringLiteral(
              "Update Rubriques set Total_Rubrique = (Select Sum(Total_Nature) from Natures "
              "where Natures.cle_rubrique = Rubriques.cle_rubrique)"))
        .exec();
    for (const QString& sql : statements) Query(sql).exec();
    t.commit();
    return app;
}

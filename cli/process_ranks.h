#pragma once

#include <QString>
#include <QTextStream>

#include <cstddef>
#include <vector>

// The processes one command runs on: under mpirun (or srun) each rank makes
// its share of the work and rank 0 gathers it and writes the result; run
// plainly, there is one rank and MPI is never started.
namespace cli {

class ProcessRanks
{
public:
    ProcessRanks();
    ~ProcessRanks();
    ProcessRanks(const ProcessRanks &) = delete;
    ProcessRanks &operator=(const ProcessRanks &) = delete;

    int rank() const { return my_rank; }
    int size() const { return rank_count; }
    bool leads() const { return my_rank == 0; }
    // Whether the item `index` of a split is this rank's: item i goes to
    // rank i mod size, so every rank's share is as long as another's.
    bool owns(std::size_t index) const { return index % std::size_t(rank_count) == std::size_t(my_rank); }

    // On rank 0: every item's `width` numbers in item order, from this
    // rank's items (`mine`, in their order) and the others'. Elsewhere: empty.
    std::vector<double> gather(const std::vector<double> &mine, std::size_t items,
                               std::size_t width) const;
    // Whether any rank says yes; every rank gets the answer.
    bool anyRank(bool yes) const;

    // Where this rank's complaints go: `err` on rank 0, nowhere elsewhere.
    // Every rank reads the same arguments and file, so each refuses what the
    // others refuse, and only rank 0 says it.
    QTextStream &complaints(QTextStream &err) { return leads() ? err : silence; }

private:
    bool started = false;
    int my_rank = 0;
    int rank_count = 1;
    QString silenced;
    QTextStream silence{&silenced};
};

} // namespace cli

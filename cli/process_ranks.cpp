#include "cli/process_ranks.h"

#include <mpi.h>

#include <algorithm>
#include <cstdlib>

namespace cli {

namespace {

// Set by Open MPI's mpirun, by MPICH's and Slurm's process managers.
bool launchedByMpi()
{
    for (const char *variable : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"})
        if (std::getenv(variable))
            return true;
    return false;
}

// The ranks exchange one gather at the end, which Open MPI's own transport
// (ob1) carries as well as any; its default on Debian, UCX, takes 0.2 s to
// start in every rank, a fifth of a short scan's time on four ranks
// (bench/mpi.sh). Chosen only when the environment chooses no transport.
void preferQuickStart()
{
    setenv("OMPI_MCA_pml", "ob1", 0);
}

} // namespace

ProcessRanks::ProcessRanks()
{
    if (!launchedByMpi())
        return;
    preferQuickStart();
    int already = 0;
    MPI_Initialized(&already);
    if (!already && MPI_Init(nullptr, nullptr) != MPI_SUCCESS)
        return;
    started = !already;
    MPI_Comm_rank(MPI_COMM_WORLD, &my_rank);
    MPI_Comm_size(MPI_COMM_WORLD, &rank_count);
}

ProcessRanks::~ProcessRanks()
{
    if (started)
        MPI_Finalize();
}

std::vector<double> ProcessRanks::gather(const std::vector<double> &mine, std::size_t items,
                                         std::size_t width) const
{
    if (rank_count == 1)
        return mine;
    const auto ranks = std::size_t(rank_count);
    std::vector<int> counts(ranks), starts(ranks);
    std::vector<double> packed;
    if (leads()) {
        int at = 0;
        for (int r = 0; r < rank_count; ++r) {
            std::size_t owned = 0;
            for (std::size_t i = std::size_t(r); i < items; i += std::size_t(rank_count))
                ++owned;
            counts[std::size_t(r)] = int(owned * width);
            starts[std::size_t(r)] = at;
            at += counts[std::size_t(r)];
        }
        packed.resize(std::size_t(at));
    }
    MPI_Gatherv(mine.data(), int(mine.size()), MPI_DOUBLE, packed.data(), counts.data(),
                starts.data(), MPI_DOUBLE, 0, MPI_COMM_WORLD);
    if (!leads())
        return {};
    // Rank r's k-th item is item r + k * size.
    std::vector<double> ordered(items * width);
    for (int r = 0; r < rank_count; ++r) {
        const double *from = packed.data() + starts[std::size_t(r)];
        for (std::size_t i = std::size_t(r), k = 0; i < items; i += std::size_t(rank_count), ++k)
            std::copy(from + k * width, from + (k + 1) * width, ordered.begin() + long(i * width));
    }
    return ordered;
}

bool ProcessRanks::anyRank(bool yes) const
{
    if (rank_count == 1)
        return yes;
    int mine = yes ? 1 : 0, any = 0;
    MPI_Allreduce(&mine, &any, 1, MPI_INT, MPI_LOR, MPI_COMM_WORLD);
    return any != 0;
}

} // namespace cli

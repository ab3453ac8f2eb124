library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Binding draw of the species on port a: the flux drawn is the rate times
-- its concentration times the concentration of each further species, its
-- partners in the complex. Each bound species draws its own share this way,
-- so each loses what the complex gains. The partners are only sensed here.
entity rescomp_Pair_Rfp is
  generic (rate : real := 1.0);
  port (terminal a, b : Rfp;
		  terminal Comp_SubA : SubA);
end entity rescomp_Pair_Rfp;

architecture conservative of rescomp_Pair_Rfp is
  quantity level across flow through a to b;

quantity Ccomp_SubA across Comp_SubA to SubA_cell;
begin
  flow == rate*level*Ccomp_SubA;
end architecture conservative;

library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Binding draw of the species on port a: the flux drawn is the rate times
-- its concentration times the concentration of each further species, its
-- partners in the complex. Each bound species draws its own share this way,
-- so each loses what the complex gains. The partners are only sensed here.
entity rescomp_R2_Cro is
  generic (rate : real := 1.0);
  port (terminal a, b : Cro;
		  terminal Comp_Gfp : Gfp);
end entity rescomp_R2_Cro;

architecture conservative of rescomp_R2_Cro is
  quantity level across flow through a to b;

quantity Ccomp_Gfp across Comp_Gfp to Gfp_cell;
begin
  flow == rate*level*Ccomp_Gfp;
end architecture conservative;

library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Storage of the species on port a: the flux taken in is the capacitance
-- times the rate of change of its concentration, which starts at `initial`.
entity Rfp_capacitor is
  generic (capacitance : real := 1.0; initial : real := 0.0);
  port (terminal a, b : Rfp);
end entity Rfp_capacitor;

architecture conservative of Rfp_capacitor is
  quantity level across flow through a to b;
begin
  if domain = quiescent_domain use
    level == initial;
  else
    flow == capacitance*level'dot;
  end use;
end architecture conservative;

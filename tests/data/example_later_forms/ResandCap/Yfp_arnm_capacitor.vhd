library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Storage of the species on port a: the flux taken in is the capacitance
-- times the rate of change of its concentration, which starts at `initial`.
entity Yfp_arnm_capacitor is
  generic (capacitance : real := 1.0; initial : real := 0.0);
  port (terminal a, b : Yfp_arnm);
end entity Yfp_arnm_capacitor;

architecture conservative of Yfp_arnm_capacitor is
  quantity level across flow through a to b;
begin
  if domain = quiescent_domain use
    level == initial;
  else
    flow == capacitance*level'dot;
  end use;
end architecture conservative;

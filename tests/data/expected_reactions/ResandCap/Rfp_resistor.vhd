library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- First-order loss of the species on port a: the flux drawn is its
-- concentration over the resistance, so 1/resistance is the loss rate.
entity Rfp_resistor is
  generic (resistance : real := 1.0);
  port (terminal a, b : Rfp);
end entity Rfp_resistor;

architecture conservative of Rfp_resistor is
  quantity level across flow through a to b;
begin
  flow == level/resistance;
end architecture conservative;

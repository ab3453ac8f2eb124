-- One conservative nature per species: concentration across, flux through.
package biological_systems_pkg is

   subtype CONCENTRATION is real tolerance "default_concentration";
   subtype FLUX is real tolerance "default_flux";

   nature LuxR is
      CONCENTRATION        across
      FLUX        through
      LuxR_REF reference;

   nature LuxR_arnm is
      CONCENTRATION        across
      FLUX        through
      LuxR_ARNM_REF reference;

   nature LacI is
      CONCENTRATION        across
      FLUX        through
      LacI_REF reference;

   nature Rfp is
      CONCENTRATION        across
      FLUX        through
      Rfp_REF reference;

   nature Mir1 is
      CONCENTRATION        across
      FLUX        through
      Mir1_REF reference;

   nature Yfp is
      CONCENTRATION        across
      FLUX        through
      Yfp_REF reference;

   nature Yfp_arnm is
      CONCENTRATION        across
      FLUX        through
      Yfp_ARNM_REF reference;

   nature SubA is
      CONCENTRATION        across
      FLUX        through
      SubA_REF reference;

   nature Dimer is
      CONCENTRATION        across
      FLUX        through
      Dimer_REF reference;


   alias LuxR_CELL is LuxR_REF;
   alias LuxR_ARNM_CELL is LuxR_ARNM_REF;
   alias LacI_CELL is LacI_REF;
   alias Rfp_CELL is Rfp_REF;
   alias Mir1_CELL is Mir1_REF;
   alias Yfp_CELL is Yfp_REF;
   alias Yfp_ARNM_CELL is Yfp_ARNM_REF;
   alias SubA_CELL is SubA_REF;
   alias Dimer_CELL is Dimer_REF;

end package biological_systems_pkg;

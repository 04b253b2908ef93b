MV;TX2;
First comment
Second comment
SP12;PU10,10;PD;PU;LBlabel PD textPA10,20,30;pu0,0;PD1.5.5,2;AR0,0;
